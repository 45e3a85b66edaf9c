/*
 * Implements the record objects of clients, client groups, bank accounts and operators on top of
 * xbo, and keeps dependent tables in step through its save and delete hooks. Saving a new client
 * enters it in the active group and may create its database. Deleting a group deletes the clients
 * that belong to it alone, through the client object and its own checks. Saving an operator
 * rewrites the copied fields of the clients linked to it. The field tables come from the
 * catalogue, so the user tables are registered before it is asked.
 */
#include "users/sysbos.h"

#include "data/boenv.h"
#include "data/bofactory.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/connection.h"
#include "data/session.h"
#include "data/sysbo.h"
#include "users/systemdb.h"
#include "users/usertables.h"
#include "users/xmandant.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QDir>
#include <QFile>

namespace kita {

namespace {

// Holds capitals only, so an id has to be put in capitals before it is checked against this list.
const QString kIdChars = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_");

// Shared set-up of the four constructors below, which differ only in table, key, data set id and
// name. The automatic key goes by the table name in capitals: "sysman" gives "SYSMAN".
void systemObject(xbo &bo, const char *table, const char *key, const char *dsid, const QString &name)
{
    bo.define({.table = table, .key = key, .dsid = dsid, .path = "%s\\", .mode = "o", .autokeymode = "Ms"});
    bo.cname = name;
    bo.cautokeyname = QString::fromLatin1(table).toUpper();
}

// The catalogue's fields of a table as the object's field table.
bool catalogueFields(xbo &bo, const char *table)
{
    registerUserTables();
    const TableDef *t = Catalogue::instance().table(QString::fromLatin1(table));
    if (!t)
        return false;
    bo.settabledefdimension(int(t->fields.size()));
    int i = 0;
    // settabledef() is given positions from 1, so the last one equals the dimension set above.
    for (const FieldDef &f : t->fields)
        bo.settabledef(++i, f.name, f.type, f.width);
    bo.finalizetabledef();
    return true;
}

using usersdb::db;

using usersdb::sysTable;

// Also false without a connection, so a step guarded by this check is then skipped like one for a
// missing table.
bool tableThere(const char *name)
{
    Connection *c = db();
    return c && c->tableExists(QString::fromLatin1(name), usersdb::sysSchema());
}

// A missing connection counts as a failed statement here, so callers stop instead of going on.
bool execSys(const QString &sql, const Params &params)
{
    Connection *c = db();
    return c && c->exec(sql, params);
}

} // namespace

bool clientGroupsInUse()
{
    Connection *c = db();
    return c && tableThere("sysmgr") &&
           c->selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + sysTable("sysmgr"), {}, Value(0))
                   .toInt() > 0;
}

// ---------------------------------------------------------------- clients

bomandant::bomandant()
{
    systemObject(*this, "sysman", "mannr", "xm", QStringLiteral("sysman"));
    // A new client is written by its save, never by starting it: a client typed and
    // not confirmed leaves no row.
    lappendonsave = true;
    registerUserTables();
}

bool bomandant::createtabledef()
{
    return catalogueFields(*this, "sysman");
}

bool bomandant::validid(const QString &idIn)
{
    // Outside this mode any id passes, and ds.id is not normalised either.
    if (!isqormode())
        return true;
    QString id = idIn.trimmed();
    if (id.size() < 2)
        return MsgOk(QStringLiteral("Das ID muss mindestens zwei Zeichen umfassen!"));
    // Comes before the character check, since lower-case letters and blanks would be refused
    // there: "kita 1" becomes "KITA_1" and passes.
    id = id.replace(u' ', u'_').toUpper();
    for (const QChar ch : id)
        if (!kIdChars.contains(ch))
            return MsgOk(
                QStringLiteral("Der Ausdruck enthält ungültige Zeichen.\nBitte geben Sie nur Zeichen "
                               "von A-Z und 0-9 ein.\nLeerzeichen werden als '_' (Unterstrich) "
                               "dargestellt."));
    Connection *c = db();
    // The method can be called on an object that has not been opened yet, hence the init() on
    // demand. This false comes without a message of its own.
    if (!c || (!linitialised && !init()))
        return false;
    // The client's own number is left out, otherwise saving it again under its present id would
    // report that id as taken.
    const qint64 taken =
        c->selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + qualifiedTable() +
                           QStringLiteral(" WHERE trim(id) = ? AND mannr <> ?"),
                       {Value(id), Value(ds.value(QStringLiteral("mannr")).toInt())}, Value(0))
            .toInt();
    if (taken > 0)
        return MsgOk(QStringLiteral("Dieses ID ist bereits für einen anderen ") +
                     (ds.value(QStringLiteral("parentnr")).toInt() > 0 ? QStringLiteral("Mandantenbereich")
                                                                       : QStringLiteral("Mandanten")) +
                     QStringLiteral(" vergeben!"));
    // Reached only after every check has passed, so a refused id leaves ds unchanged.
    ds.set(QStringLiteral("id"), Value(id));
    return true;
}

bool bomandant::uniqueid(const QString &idIn)
{
    const QString id = idIn.trimmed();
    Connection *c = db();
    // False therefore does not always mean that the id is taken: a missing connection or a failed
    // init() gives it too.
    if (id.isEmpty() || !c || (!linitialised && !init()))
        return false;
    // Unlike validid(), this compares the id merely trimmed, without capitals or underscores, and
    // does not leave out the loaded client's own row.
    return c->selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + qualifiedTable() +
                              QStringLiteral(" WHERE trim(id) = ?"),
                          {Value(id)}, Value(0))
               .toInt() == 0;
}

bool bomandant::createmandant()
{
    const QString id = ds.value(QStringLiteral("id")).toString().trimmed();
    // The data folder that holds every client's folder, not the open client's own.
    const QString dataFolder = appContext().path(Folder::Data);
    const QString systemFolder = appContext().folder(u's');
    // Without a data folder (no local installation) there is no folder to make.
    if (id.isEmpty() || dataFolder.isEmpty())
        return true;
    // The id is appended without a separator, so the data folder's path has to end in one.
    const QDir target(QDir::fromNativeSeparators(dataFolder) + id);
    // mkpath() also succeeds when the folder is already there, so an existing folder is no error.
    if (!QDir().mkpath(target.path()))
        return MsgErr(QStringLiteral("Das Verzeichnis '%1' kann nicht angelegt werden.")
                          .arg(QDir::toNativeSeparators(target.path())));
    // A template folder with a database gives every new client its prepared data;
    // without one the client gets an empty database.
    const QDir templates(QDir::fromNativeSeparators(systemFolder) + QStringLiteral("data"));
    // Only plain files of the template folder are copied, no subfolders. Files already in the
    // target are kept: QFile::copy() never overwrites and would return false for them, so they are
    // skipped beforehand.
    if (templates.exists(QString::fromLatin1(Session::kDatabaseFile))) {
        for (const QString &name : templates.entryList(QDir::Files))
            if (!target.exists(name) && !QFile::copy(templates.filePath(name), target.filePath(name)))
                return MsgErr(QStringLiteral("Die Datei '%1' kann nicht kopiert werden.")
                                  .arg(QDir::toNativeSeparators(templates.filePath(name))));
        return true;
    }
    return data_create_db(target.path());
}

bool bomandant::beforesavedataset()
{
    if (!lnew)
        return true;
    // A parent number above 0 marks an area of another client. An area needs only its einrichtng;
    // the name and the id are asked of clients alone.
    const bool area = ds.value(QStringLiteral("parentnr")).toInt() > 0;
    if (ds.value(QStringLiteral("einrichtng")).toString().trimmed().isEmpty())
        return MsgInfo(QStringLiteral("Bitte geben Sie die Bezeichnung der Einrichtung an!"));
    if (!area && ds.value(QStringLiteral("name")).toString().trimmed().isEmpty())
        return MsgInfo(QStringLiteral("Bitte geben Sie einen Namen an."));
    // Besides checking, validid() puts the normalised id into ds, so it has to run before the row
    // is written.
    if (!area && isqormode() && !validid(ds.value(QStringLiteral("id")).toString()))
        return false;
    return true;
}

bool bomandant::aftersavedataset()
{
    // Relies on lnew still being set after the row has been written; changes to an existing client
    // need no follow-up.
    if (!lnew)
        return true;
    // Without an active group the new client is stored but joins none.
    if (clientGroupsInUse() && boClientGroupNumber() > 0) {
        bosysmgm member;
        member.setDataEnv(dataEnv());
        if (member.new_()) {
            member.ds.set(QStringLiteral("mannr"), ds.value(QStringLiteral("mannr")));
            member.ds.set(QStringLiteral("mangrpnr"), Value(boClientGroupNumber()));
            member.write();
        }
    }
    // Areas share their client's database.
    const bool area = ds.value(QStringLiteral("parentnr")).toInt() > 0;
    // createmandant() stands last in the condition, so a folder is made only for a client, never
    // for an area, and only with separate databases in use.
    if (!area && isqormode() && boMultipleDatabases() && !createmandant()) {
        // A client without its database must not be offered: its rows go again.
        const Value mannr = ds.value(QStringLiteral("mannr"));
        if (tableThere("sysmgm"))
            execSys(QStringLiteral("DELETE FROM ") + sysTable("sysmgm") + QStringLiteral(" WHERE mannr = ?"),
                    {mannr});
        // Plain statements take the rows out again, without delete_() and the checks of
        // beforedeletedataset().
        execSys(QStringLiteral("DELETE FROM ") + qualifiedTable() + QStringLiteral(" WHERE mannr = ?"),
                {mannr});
        return false;
    }
    return true;
}

bool bomandant::beforedeletedataset()
{
    const qint64 mannr = ds.value(QStringLiteral("mannr")).toInt();
    // The test for a positive number keeps a record without a number from being taken for the
    // active client when that number is 0 as well.
    if (mannr > 0 && mannr == appContext().clientNumber())
        return MsgInfo(QStringLiteral("Der aktive Mandant kann nicht entfernt werden!"));
    // A record that was never stored is dropped without a question.
    if (!lnew) {
        const QString name = ds.value(QStringLiteral("einrichtng")).toString().trimmed();
        if (!MsgConfirm(QStringLiteral("Wenn Sie den Mandanten '") + name +
                        QStringLiteral("' löschen, haben Sie keinen Zugriff mehr auf die Daten des "
                                       "Mandanten.\n\nWollen Sie den Mandanten '") +
                        name + QStringLiteral("'  jetzt wirklich entfernen?")))
            return false;
    }
    // Has to stand before the deletions: with number 0, the statement on parentnr below would
    // match the clients that are not areas, since those have no parent number above 0.
    if (mannr <= 0)
        return true;
    // The client's memberships, bank accounts and areas go with it; its folder stays.
    if (tableThere("sysmgm") &&
        !execSys(QStringLiteral("DELETE FROM ") + sysTable("sysmgm") + QStringLiteral(" WHERE mannr = ?"),
                 {Value(mannr)}))
        return false;
    if (tableThere("sysmba") &&
        !execSys(QStringLiteral("DELETE FROM ") + sysTable("sysmba") + QStringLiteral(" WHERE mannr = ?"),
                 {Value(mannr)}))
        return false;
    if (!execSys(QStringLiteral("DELETE FROM ") + qualifiedTable() + QStringLiteral(" WHERE parentnr = ?"),
                 {Value(mannr)}))
        return false;
    xmandant *man = xmandant::current();
    // Without a current xmandant object there is nothing more to clear, which counts as success.
    return !man || man->deletemandantrows(mannr);
}

// ---------------------------------------------------------------- client groups

bosysmgr::bosysmgr()
{
    systemObject(*this, "sysmgr", "mangrpnr", "xg", QStringLiteral("sysmgr"));
    lappendonsave = true;
    registerUserTables();
}

bool bosysmgr::createtabledef()
{
    return catalogueFields(*this, "sysmgr");
}

bool bosysmgr::setdefaultvalues()
{
    const QChar region = boUserRegion();
    // A null QChar would otherwise become a text of one null character instead of an empty one.
    ds.set(QStringLiteral("dioezese"), Value(region.isNull() ? QString() : QString(region)));
    return true;
}

bool bosysmgr::beforedeletedataset()
{
    const qint64 group = ds.value(QStringLiteral("mangrpnr")).toInt();
    if (group > 0 && group == boClientGroupNumber())
        return MsgInfo(QStringLiteral("Die aktive Mandantengruppe kann nicht entfernt werden!"));
    // Tested apart from the active group, because group 1 is refused even while another group is
    // active.
    if (group == 1)
        return MsgInfo(QStringLiteral("Diese Mandantengruppe kann nicht entfernt werden!"));
    if (!MsgConfirm(
            QStringLiteral("Wollen Sie die Mandantengruppe wirklich entfernen?\n\nWenn Sie die Gruppe "
                           "löschen, werden auch alle zugeordneten Benutzer entfernt.")))
        return false;
    Connection *c = db();
    if (!c)
        return false;
    if (tableThere("sysmgm") && tableThere("sysman")) {
        // Own clients of this group only: a client of another group as well stays.
        QueryResult r;
        // With client 5 in groups 2 and 3 and client 6 in group 2 alone, deleting group 2 lists
        // only client 6. Clients with a status are not listed. The group number is bound twice,
        // once for each subquery.
        if (!c->query(QStringLiteral("SELECT m.mannr, m.einrichtng, m.ort FROM ") + sysTable("sysman") +
                          QStringLiteral(" m WHERE trim(m.status) = '' AND m.mannr IN (SELECT mannr FROM ") +
                          sysTable("sysmgm") +
                          QStringLiteral(" WHERE mangrpnr = ?) AND m.mannr NOT IN (SELECT mannr FROM ") +
                          sysTable("sysmgm") + QStringLiteral(" WHERE mangrpnr <> ?) ORDER BY m.mannr"),
                      {Value(group), Value(group)}, r))
            return false;
        for (int i = 0; i < r.size(); ++i) {
            const QString name = r.value(i, QStringLiteral("einrichtng")).toString().trimmed();
            const QString town = r.value(i, QStringLiteral("ort")).toString().trimmed();
            // The comma appears only between two filled parts; if one is empty, the other stands
            // alone.
            const QString shown =
                name.isEmpty() || town.isEmpty() ? name + town : name + QStringLiteral(", ") + town;
            // Asked for each client in turn; a No ends the deletion of the group as well.
            if (!MsgYesNo(
                    QStringLiteral("Dieser Mandantengruppe ist der Mandant '") + shown +
                    QStringLiteral("' zugeordnet. \nBevor die Gruppe gelöscht werden kann, muss dieser "
                                   "Mandant gelöscht werden.\n\nSoll der Mandant jetzt mit allen seinen "
                                   "Daten unwiederbringlich gelöscht werden?")))
                return false;
            // Deleting through the client object brings in its own hook: the active client is
            // refused, and memberships, bank accounts and areas go along with a deleted one. It
            // also asks its own question, so each client is confirmed twice.
            bomandant client;
            client.setDataEnv(dataEnv());
            if (!client.delete_(r.value(i, QStringLiteral("mannr"))))
                return false;
        }
    }
    // What is left by now are memberships of clients that stay; only their link to this group is
    // cut.
    if (tableThere("sysmgm") &&
        !c->exec(QStringLiteral("DELETE FROM ") + sysTable("sysmgm") + QStringLiteral(" WHERE mangrpnr = ?"),
                 {Value(group)}))
        return false;
    // The group's users go last, after every step that can still be declined.
    return !tableThere("sysuse") || c->exec(QStringLiteral("DELETE FROM ") + sysTable("sysuse") +
                                                QStringLiteral(" WHERE mangrpnr = ?"),
                                            {Value(group)});
}

// ---------------------------------------------------------------- bank accounts

bosysmba::bosysmba()
{
    systemObject(*this, "sysmba", "banknr", "xb", QStringLiteral("Bankverbindung"));
    // Links an account to its client through mannr. "xm" has to match the data set id that
    // bomandant's constructor sets.
    cforeignkeyfield = QStringLiteral("mannr");
    cforeigndsid = QStringLiteral("xm");
    csequencefield = QStringLiteral("lfdnr");
    lappendonsave = true;
    registerUserTables();
}

bool bosysmba::createtabledef()
{
    return catalogueFields(*this, "sysmba");
}

// ---------------------------------------------------------------- operators

boTraeger::boTraeger()
{
    systemObject(*this, "traeger", "traegernr", "tr", QStringLiteral("Träger"));
    registerUserTables();
}

bool boTraeger::createtabledef()
{
    return catalogueFields(*this, "traeger");
}

QStringList boTraeger::sharedfields()
{
    // The method is static and may run before any object has been constructed, so it registers the
    // tables itself.
    registerUserTables();
    const Catalogue &cat = Catalogue::instance();
    const TableDef *op = cat.table(QStringLiteral("traeger"));
    const TableDef *man = cat.table(QStringLiteral("sysman"));
    QStringList out;
    if (!op || !man)
        return out;
    // The key is left out because sysman has a traegernr too, as the link to the operator. Copied
    // along, it would overwrite the operator's own number in one direction and relink the client
    // in the other.
    for (const FieldDef &f : op->fields)
        if (f.name != op->keyField && man->fieldIndex(f.name) >= 0)
            out << f.name;
    return out;
}

qint64 boTraeger::findtraegerbyname(const QString &name, const QString &name2)
{
    Q_UNUSED(name2);
    const QString n = name.trimmed();
    Connection *c = db();
    if (n.isEmpty() || !c || !tableThere("traeger"))
        return 0;
    // Of several operators with the same name, the one with the lowest number is taken.
    return c
        ->selectValue(QStringLiteral("SELECT traegernr FROM ") + sysTable("traeger") +
                          QStringLiteral(" WHERE upper(trim(trname)) = upper(?) ORDER BY traegernr"),
                      {Value(n)}, Value(qint64(0)))
        .toInt();
}

void boTraeger::takefrom(const Record &client)
{
    // A field the client record does not have keeps its value in ds, so a partial record does not
    // blank the operator.
    for (const QString &f : sharedfields())
        if (client.has(f))
            ds.set(f, client.value(f));
}

qint64 boTraeger::createtraeger(const Record &client)
{
    if (!new_())
        return 0;
    takefrom(client);
    if (!write())
        return 0;
    // Read after the write, from the stored record.
    return ds.value(QStringLiteral("traegernr")).toInt();
}

bool boTraeger::updatetraeger(qint64 traegernr, const Record &client)
{
    // Loading the operator first keeps the fields it does not share with clients; only the shared
    // ones are replaced afterwards.
    if (traegernr <= 0 || !read(Value(traegernr)))
        return false;
    takefrom(client);
    // The save runs aftersavedataset(), so the new values reach every linked client, not just the
    // one passed in.
    return write();
}

bool boTraeger::aftersavedataset()
{
    const qint64 nr = ds.value(QStringLiteral("traegernr")).toInt();
    const QStringList fields = sharedfields();
    if (nr <= 0 || fields.isEmpty() || !tableThere("sysman"))
        return true;
    QStringList sets;
    Params params;
    // Names and values grow in the same loop because the placeholders are bound by position:
    // shared fields a and b give "a = ?, b = ?" with the values a, b and then the number for the
    // WHERE clause.
    for (const QString &f : fields) {
        sets << f + QStringLiteral(" = ?");
        params << ds.value(f);
    }
    params << Value(nr);
    // Changes the stored rows directly, past bomandant and its hooks. A client record already
    // loaded keeps its old values until movedatatoman() or a new read.
    return execSys(QStringLiteral("UPDATE ") + sysTable("sysman") + QStringLiteral(" SET ") +
                       sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE traegernr = ?"),
                   params);
}

void boTraeger::movedatatoman(Record &client) const
{
    // The reverse of takefrom(). It changes only the record in memory; storing it is left to the
    // caller.
    for (const QString &f : sharedfields())
        if (client.has(f))
            client.set(f, ds.value(f));
}

void registerUserBos(BoFactory &factory)
{
    registerBo<boTraeger>(factory, QStringLiteral("boTraeger"));
    registerBo<bomandant>(factory, QStringLiteral("bomandant"));
    registerBo<bosysmgr>(factory, QStringLiteral("bosysmgr"));
    registerBo<bosysmba>(factory, QStringLiteral("bosysmba"));
}

} // namespace kita
