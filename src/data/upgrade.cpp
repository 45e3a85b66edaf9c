/*
 * Brings the layout of a client's or the system database up to the program's data version by
 * running an ordered plan of steps. The runner refuses a newer database, takes the client and then
 * each existing table of the plan exclusively, and works through the steps in one immediate
 * transaction. Structural changes go through an xupdate, whose error count decides at the end
 * whether the new version is recorded. Steps are linked by labels: the result of one can switch a
 * later one on or off. The remaining functions wrap the runner for client and system, answer what
 * is still missing, or make small additions outside the plan.
 */
#include "data/upgrade.h"

#include "data/catalogue.h"
#include "data/clienthold.h"
#include "data/clientschema.h"
#include "data/connection.h"
#include "data/conversion.h"
#include "data/dataenv.h"
#include "data/hooks.h"
#include "data/pdc.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/statcodes.h"
#include "data/tables.h"
#include "data/update.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTextStream>

namespace kita {

namespace {

// A step of a program module that is switched off (duty roster, invoices) is not run.
bool moduleOff(const UpgradeStep &st, const UpgradeOptions &opt)
{
    return !upgradeModuleOn(st.module, opt);
}

// Built on the first call, so a hook can be registered at any time, even during static
// initialisation.
QHash<QString, UpgradeHook> &hooks()
{
    static QHash<QString, UpgradeHook> h;
    return h;
}

// The statements that steps run by name; "{t}" stands for the step's table.
const QHash<QString, QString> &statements()
{
    // SQLite computes the right-hand sides from the old row, so extAdrNr can read extadrid and
    // empty it in one statement: ' 123 ' gives 123 and ''. Run again it would turn the emptied
    // text into 0, so it depends on running once. In klassebez the inner cast to INTEGER drops the
    // fraction, so 3.0 becomes '3' and not '3.0'.
    static const QHash<QString, QString> s = {
        {QStringLiteral("kindStatus"), QStringLiteral("UPDATE {t} SET status = '+' WHERE trim(status) = ''")},
        {QStringLiteral("kindMbnr"), QStringLiteral("UPDATE {t} SET mbnr = mnr")},
        // The external number moves from the text column to the number column.
        {QStringLiteral("extAdrNr"),
         QStringLiteral("UPDATE {t} SET extadrnr = CAST(trim(extadrid) AS INTEGER), extadrid = ''")},
        {QStringLiteral("vorschulk"), QStringLiteral("UPDATE {t} SET vorschulk = 1 WHERE vorschule <> 0")},
        {QStringLiteral("fbezirk"), QStringLiteral("UPDATE {t} SET fbezirk = 1 WHERE behindert <> 0")},
        {QStringLiteral("klassebez"),
         QStringLiteral("UPDATE {t} SET klassebez = CAST(CAST(klasse AS INTEGER) AS TEXT) WHERE klasse > 0")},
        {QStringLiteral("azstunden"),
         QStringLiteral("UPDATE {t} SET fehlzeit = 0 WHERE typ IN ('F', 'C') AND beginndat >= '2013-09-01'")},
        {QStringLiteral("urlaubtage"),
         QStringLiteral("UPDATE {t} SET fehlzeit = 1 WHERE typ = 'F' AND beginndat >= '2015-01-01'")},
        {QStringLiteral("ebetragja"), QStringLiteral("UPDATE {t} SET ebetragja = betragja")},
        {QStringLiteral("groupOne"), QStringLiteral("UPDATE {t} SET mangrpnr = 1 WHERE mangrpnr = 0")},
    };
    return s;
}

QString schemaName(bool system)
{
    return system ? QString::fromLatin1(Session::kSystemSchema) : QStringLiteral("main");
}

QString keyTable(bool system)
{
    return system ? QStringLiteral("sysids") : QStringLiteral("ids");
}

// Creates the key table first if the database has none yet. It then tries an UPDATE and inserts
// the VERSION row only when no row matched. SQLite counts matched rows even if the value stays the
// same, so writing the same version twice adds no second row.
bool writeVersion(Connection &c, bool system, int version)
{
    const QString schema = schemaName(system);
    if (!c.tableExists(keyTable(system), schema)) {
        const bool ok =
            system ? Catalogue::createTable(c, *Catalogue::instance().table(QStringLiteral("sysids")), schema)
                   : createClientTable(c, QStringLiteral("ids"), schema);
        if (!ok)
            return false;
    }
    const QString t = schema + u'.' + keyTable(system);
    // Matches the key trimmed and in upper case, as storedDataVersion does, so both find the same
    // row.
    if (!c.exec(QStringLiteral("UPDATE %1 SET nextid = ? WHERE upper(trim(tablename)) = 'VERSION'").arg(t),
                {Value(version)}))
        return false;
    if (c.changes() > 0)
        return true;
    return c.exec(
        QStringLiteral("INSERT INTO %1 (tablename, nextid, returnids) VALUES ('VERSION', ?, '')").arg(t),
        {Value(version)});
}

// Does not stop the run: it writes the line and raises the counter that later keeps the version
// from being written. Failures of the updater itself count in the same place.
void fail(xupdate &u, const QString &text)
{
    u.addtoprk(QStringLiteral("Fehler: ") + text);
    ++u.nerrors;
}

// The client as the messages name it: its facility name, else its folder.
QString clientNameOf(Session &s)
{
    // Works on a copy of the current environment with the session replaced, so the name is that of
    // the session passed in.
    DataEnv env = currentDataEnv();
    env.session = &s;
    const QString name = facilityName(env);
    return name.isEmpty() ? QDir(s.clientFolder()).dirName() : name;
}

// The column a step names: from the catalogue, else the step's own type.
FieldDef columnOf(const UpgradeStep &s, bool *ok)
{
    *ok = true;
    // The catalogue wins even when the step carries its own type. The step's type serves for
    // columns the catalogue does not describe, with no decimals and, for a width of 0, the default
    // width of the type letter.
    if (const TableDef *t = Catalogue::instance().table(s.table))
        if (const FieldDef *f = t->field(s.column))
            return *f;
    if (!s.type.isNull())
        return FieldDef{s.column, s.type, s.width > 0 ? s.width : xupdate::defaultWidth(s.type), 0};
    *ok = false;
    return FieldDef();
}

// Writes the result rows of SQLite's integrity check into a file in the client's folder, one per
// line; an intact database gives the single line "ok". An earlier report is overwritten.
void validate(Connection &c, const QString &file)
{
    Session *s = currentSession();
    if (!s)
        return;
    QueryResult r;
    c.query(QStringLiteral("PRAGMA main.integrity_check"), {}, r);
    QFile f(QDir(s->clientFolder()).filePath(file));
    // A report that cannot be written is no failure of the upgrade: nothing is counted and the
    // version is still recorded.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QTextStream out(&f);
    for (const QList<Value> &row : r.rows)
        out << row.value(0).toString() << '\n';
}

} // namespace

// A second registration under the same name replaces the first.
void registerUpgradeHook(const QString &name, UpgradeHook hook)
{
    hooks().insert(name, std::move(hook));
}

bool hasUpgradeHook(const QString &name)
{
    registerStandardConversions();
    return hooks().contains(name);
}

// Gives a default-constructed hook for an unknown name; hasUpgradeHook tells the two cases apart.
UpgradeHook upgradeHook(const QString &name)
{
    registerStandardConversions();
    return hooks().value(name);
}

// Returns 0 without an open session, without the key table or without a VERSION row. Callers read
// 0 as "no version recorded", not as a real version.
int storedDataVersion(bool system)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return 0;
    Connection &c = s->connection();
    const QString schema = schemaName(system);
    if (!c.tableExists(keyTable(system), schema))
        return 0;
    return int(
        c.selectValue(QStringLiteral("SELECT nextid FROM %1.%2 WHERE upper(trim(tablename)) = 'VERSION'")
                          .arg(schema, keyTable(system)),
                      {}, Value(qint64(0)))
            .toInt());
}

// Runs the steps in plan order. Without an open session the result comes back untouched. A failing
// step does not end the run: the later ones are still tried, and each failure adds its line to the
// protocol.
UpgradeResult runUpgradePlan(const QList<UpgradeStep> &plan, bool system, const UpgradeOptions &opt)
{
    registerStandardConversions();
    UpgradeResult res;
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return res;
    Connection &c = s->connection();
    const QString schema = schemaName(system);
    const QString macro = system ? QStringLiteral("%s\\") : QStringLiteral("%d\\");
    xupdate u(s);
    u.beginn(opt.automatic);
    // A file another workstation writes makes every step of a client's update wait and fail
    // alike: the caller tells it once, by the result, instead of a box for every statement.
    struct QuietLocks
    {
        SqliteConnection &c;
        bool was;
        // Restores the setting on every return path, also for a system run, which leaves it
        // unchanged.
        ~QuietLocks() { c.setShowLockMessage(was); }
    } quiet{s->sqlite(), s->sqlite().showLockMessage()};
    if (!system)
        s->sqlite().setShowLockMessage(false);
    // Must be called straight after the failing statement, since the connection keeps just its
    // last error. A busy database is also marked in the result, which clientLeftBehindByLock
    // relies on.
    const auto failed = [&]() {
        if (c.lastErrorKind() == Connection::ErrorKind::Busy)
            res.lockedByOther = true;
        fail(u, c.lastError());
    };
    // Used for the returns from the table locking onwards. It runs before the destructors of the
    // locals, so the protocol is shown while the client is still held exclusively.
    const auto finish = [&]() {
        res.changes = u.nchanges;
        if (opt.showInfo)
            u.end(); // shows the protocol, or notes and shows that nothing was to do
        else if (res.changes == 0)
            u.cprotokoll += QStringLiteral("Keine Aktualisierung notwendig!\n");
        res.protocol = u.cprotokoll;
        return res;
    };

    // A newer database keeps its layout: narrowing it would lose data.
    res.storedVersion = storedDataVersion(system);
    // With a stored version of 120 and a program version of 118 the run ends here, before any
    // hold, table or transaction is taken. An equal version goes on and runs the whole plan again.
    if (res.storedVersion > opt.programVersion) {
        res.refused = true;
        const QString text =
            (system ? QStringLiteral("Die Systemdatenbank") : QStringLiteral("Die Datenbank des Mandanten")) +
            QStringLiteral(" hat die Datenversion %1 und ist neuer als dieses Programm (Datenversion %2). "
                           "Sie wird nicht verändert. Bitte installieren Sie die aktuelle Programmversion!")
                .arg(res.storedVersion)
                .arg(opt.programVersion);
        fail(u, text);
        // Told even in an automatic run. The return bypasses finish(), so the protocol is not
        // shown on top of this message.
        MsgErr(text);
        res.changes = u.nchanges;
        res.protocol = u.cprotokoll;
        return res;
    }

    // A client's update needs the client to itself: another session or program
    // that has it open would go on with the old layout. Held exclusively for the
    // run, as held before afterwards.
    ClientHold &hold = s->clientHold();
    // Both values are read before the hold is changed; afterwards the earlier mode could no longer
    // be restored.
    const bool hadHold = hold.held();
    const ClientHold::Mode was = hold.mode();
    if (!system) {
        // A session that already holds the client converts its hold; otherwise a new one is taken
        // on the client's folder.
        const bool exclusive = hadHold ? hold.change(ClientHold::Mode::Exclusive)
                                       : hold.take(s->clientFolder(), ClientHold::Mode::Exclusive);
        if (!exclusive) {
            const QString text = QStringLiteral("Der Mandant ") + clientNameOf(*s) +
                                 QStringLiteral(" kann nicht exclusiv geöffnet werden!");
            fail(u, text);
            MsgErr(text);
            res.changes = u.nchanges;
            res.protocol = u.cprotokoll;
            return res;
        }
    }
    // Set up only once the exclusive hold is gained, so a failed attempt has nothing to undo here.
    // Being declared before the transaction, it is destroyed after it, and the client is not given
    // back while the transaction object still lives. A system run leaves it inactive.
    struct HoldAsBefore
    {
        ClientHold &hold;
        bool active, keep;
        ClientHold::Mode mode;
        ~HoldAsBefore()
        {
            if (!active)
                return;
            if (keep)
                hold.change(mode);
            else
                hold.release();
        }
    } holdAsBefore{hold, !system, hadHold, was};

    // Every table of the plan is taken exclusively before anything changes.
    QStringList names;
    // Collects each name once, including the tables that Create steps list.
    for (const UpgradeStep &st : plan) {
        if (!st.table.isEmpty() && !names.contains(st.table))
            names << st.table;
        for (const QString &t : st.tables)
            if (!names.contains(t))
                names << t;
    }
    QStringList held;
    bool blocked = false;
    for (const QString &t : names) {
        // A table that does not exist yet cannot be held; a Create step may make it later.
        if (!c.tableExists(t, schema))
            continue;
        if (topenexcl(macro + t)) {
            held << t;
            // Pinned under its qualified name, such as "main.kind", so the updater does not try to
            // open it again or let go of it between steps.
            u.pin(schema + u'.' + t);
        } else {
            fail(u,
                 QStringLiteral("Tabelle ") + t + QStringLiteral(" konnte nicht exclusiv geöffnet werden!"));
            // The loop goes on after a refusal, so the protocol names every table that is in use
            // and not just the first.
            blocked = true;
        }
    }
    // The updater closes its table while the pins still stand, then the pins go, and last the
    // tables taken above are closed.
    const auto release = [&]() {
        u.closetable();
        u.unpinAll();
        for (const QString &t : held)
            tclose(t);
    };
    if (blocked) {
        release();
        return finish();
    }

    // An immediate transaction takes SQLite's write lock at once. Another writer is therefore
    // noticed here, before the first step, and not halfway through the plan.
    Transaction tr(c, Connection::TransactionMode::Immediate);
    if (!tr.isActive()) {
        failed();
        release();
        return finish();
    }
    // Results of the labelled steps, and the tables made during this run.
    QHash<QString, bool> results;
    QSet<QString> created;
    for (const UpgradeStep &st : plan) {
        const QString label = st.label();
        const auto skip = [&]() {
            if (!label.isEmpty())
                results.insert(label, false);
        };
        // The step named by "with" must come earlier in the plan: a label that is unknown, was
        // skipped or gave false counts as false. Skipping also records false, so a chain of
        // dependent steps falls away together.
        if ((!st.with.isEmpty() && !results.value(st.with, false)) || moduleOff(st, opt)) {
            skip();
            continue;
        }
        // Create is left out because a missing table is its very purpose, and DropTable because a
        // missing table leaves it nothing to remove.
        const bool tableStep =
            !st.table.isEmpty() && st.op != UpgradeStep::Op::Create && st.op != UpgradeStep::Op::DropTable;
        if (tableStep && !c.tableExists(st.table, schema)) {
            // A missing table of the catalogue is a fault worth a line; others
            // (tables of older editions) have nothing to update.
            if (Catalogue::instance().table(st.table))
                u.opentable(st.table);
            skip();
            continue;
        }
        // A step marked "existing" is meant for tables that were there before the run; one created
        // by an earlier step is passed over.
        if ((st.existing && created.contains(st.table)) ||
            (st.ifColumnExists && !u.iscolumn(st.table, st.column)) ||
            (st.ifColumnMissing && u.iscolumn(st.table, st.column))) {
            skip();
            continue;
        }
        // Stays false for Exec, Number, ClientNumber, Hook, Complete and Validate, even when they
        // succeed. A later step can therefore hang only on Add, Fit, Drop, Rename, DropTable or
        // Create.
        bool r = false;
        switch (st.op) {
        case UpgradeStep::Op::Add:
        case UpgradeStep::Op::Fit: {
            bool known = false;
            const FieldDef f = columnOf(st, &known);
            if (!known) {
                fail(u, QStringLiteral("In Tabelle ") + st.table + QStringLiteral(" ist das Feld ") +
                            st.column + QStringLiteral(" nicht beschrieben!"));
                break;
            }
            r = st.op == UpgradeStep::Op::Add ? u.addcolumn(st.table, f) : u.altercolumn(st.table, f);
            break;
        }
        case UpgradeStep::Op::Drop:
            r = u.dropcolumn(st.table, st.column);
            break;
        case UpgradeStep::Op::Rename:
            r = u.renamecolumn(st.table, st.column, st.argument);
            break;
        case UpgradeStep::Op::DropTable:
            r = u.droptable(st.table);
            break;
        case UpgradeStep::Op::Create:
            // The step's own table decides for the whole group: if it exists, none of the listed
            // tables is created here.
            if (c.tableExists(st.table, schema))
                break;
            for (const QString &t : st.tables) {
                if (c.tableExists(t, schema))
                    continue;
                // One created table is enough for the step to count as done.
                if (u.addtable(t)) {
                    created.insert(t);
                    r = true;
                }
            }
            break;
        case UpgradeStep::Op::Exec: {
            // For this operation the column field carries the name of a statement; for Hook it
            // carries the hook's name and for Validate the report's file name.
            const QString sql = statements().value(st.column);
            if (sql.isEmpty()) {
                fail(u, QStringLiteral("Unbekannte Anweisung ") + st.column);
                break;
            }
            // The updater gives up the table it may still have open before a statement runs past
            // it on the connection.
            u.closetable();
            if (!c.exec(QString(sql).replace(QStringLiteral("{t}"), schema + u'.' + st.table)))
                failed();
            break;
        }
        case UpgradeStep::Op::Number:
            // Numbers the rows from 1 without gaps in rowid order: rowids 3, 7 and 9 get 1, 2 and
            // 3. Existing values in the column are overwritten.
            if (!c.exec(
                    QStringLiteral("UPDATE %1 AS t SET \"%2\" = q.n FROM (SELECT rowid AS r, row_number() "
                                   "OVER (ORDER BY rowid) AS n FROM %1) AS q WHERE t.rowid = q.r")
                        .arg(schema + u'.' + st.table, st.column)))
                failed();
            break;
        // Every row gets the same number, that of the running client.
        case UpgradeStep::Op::ClientNumber:
            if (!c.exec(QStringLiteral("UPDATE %1 SET \"%2\" = ?").arg(schema + u'.' + st.table, st.column),
                        {Value(appContext().clientNumber())}))
                failed();
            break;
        case UpgradeStep::Op::Hook: {
            // A hook works on the database by itself, so the updater holds no table of its own
            // open meanwhile.
            u.closetable();
            const auto it = hooks().constFind(st.column);
            if (it == hooks().constEnd())
                fail(u, QStringLiteral("Unbekannte Umsetzung ") + st.column);
            else if (!(*it)())
                fail(u,
                     QStringLiteral("Die Umsetzung ") + st.column + QStringLiteral(" ist fehlgeschlagen!"));
            break;
        }
        case UpgradeStep::Op::Complete: {
            // Every client database ends with the layout of the catalogue: tables and
            // columns that no step names are added too (modules that are off excepted).
            QSet<QString> gated;
            // Only Create steps tell which tables belong to a switched-off module, so they are
            // gathered from the whole plan, whether or not the step has had its turn.
            for (const UpgradeStep &g : plan)
                if (g.op == UpgradeStep::Op::Create && moduleOff(g, opt))
                    for (const QString &t : g.tables)
                        gated.insert(t);
            for (const QString &t : clientTableNames()) {
                if (gated.contains(t))
                    continue;
                if (!c.tableExists(t, schema)) {
                    if (u.addtable(t))
                        created.insert(t);
                    continue;
                }
                const TableDef *def = Catalogue::instance().table(t);
                // Adds missing columns only; the type and width of an existing column are left to
                // the Fit steps. Index tags come last because they may need a column added just
                // before.
                for (const FieldDef &f : def->fields)
                    if (!u.iscolumn(t, f.name))
                        u.addcolumn(t, f);
                u.textmemos(t);
                u.addcolumntags(t, QString());
            }
            u.closetable();
            break;
        }
        case UpgradeStep::Op::Validate:
            // The check reads the main schema, which is the client's database, so a system run
            // passes it over.
            if (!system)
                validate(c, st.column);
            break;
        }
        // If two steps share a label, the later result replaces the earlier one.
        if (!label.isEmpty())
            results.insert(label, r);
    }
    u.closetable();
    // A run with failures keeps the old version, so the next start tries again.
    if (u.nerrors == 0 && !writeVersion(c, system, opt.programVersion))
        failed();
    // Commits even after failures, so the steps that worked are kept and only the version stays
    // old. If the commit itself fails, the error is read before the rollback, and the version row
    // goes back with everything else.
    if (!tr.commit()) {
        failed();
        tr.rollback();
    }
    release();
    // Taken after the commit, so a failed version write or commit counts as well.
    res.ok = u.nerrors == 0;
    return finish();
}

// Tells whether a table or column of the catalogue is missing in the client's database. Names
// alone are compared, not types, widths or indexes. Without an open session it answers false.
bool clientSchemaIncomplete()
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    registerClientSchema();
    Connection &c = s->connection();
    const QString schema = schemaName(false);
    const UpgradeOptions opt = programUpgradeOptions(false);
    // The tables of a module that is off are not made, as the update's last step keeps them.
    QSet<QString> gated;
    for (const UpgradeStep &g : clientUpgradePlan())
        if (g.op == UpgradeStep::Op::Create && moduleOff(g, opt))
            for (const QString &t : g.tables)
                gated.insert(t);
    for (const QString &t : clientTableNames()) {
        if (gated.contains(t))
            continue;
        if (!c.tableExists(t, schema))
            return true;
        QSet<QString> have;
        // Column names are lowered to match the catalogue's spelling; "MNR" and "mnr" count as the
        // same column.
        for (const ColumnInfo &col : c.tableColumns(t, schema))
            have.insert(col.name.toLower());
        for (const FieldDef &f : Catalogue::instance().table(t)->fields)
            if (!have.contains(f.name))
                return true;
    }
    return false;
}

UpgradeResult upgradeClientDatabase(const UpgradeOptions &options)
{
    // The client tables must be in the catalogue before the plan runs, since the steps look up
    // their columns there.
    registerClientSchema();
    return runUpgradePlan(clientUpgradePlan(), false, options);
}

// True when a lock stopped the update and the file is still behind. A recorded 118 against a
// program version of 120 settles it at once; the tables are compared only when the version does
// not show it.
bool clientLeftBehindByLock(const UpgradeResult &result, const UpgradeOptions &options)
{
    // A file that records no version is taken by its tables alone.
    return !result.ok && result.lockedByOther &&
           ((result.storedVersion > 0 && result.storedVersion < options.programVersion) ||
            clientSchemaIncomplete());
}

// The data catalogue and the code lists are filled after the plan's transaction has ended. A
// failure there turns the result to not ok and adds a line, but leaves the committed steps in
// place.
UpgradeResult upgradeSystemDatabase(const UpgradeOptions &options)
{
    registerClientSchema(); // the data catalogue describes the client tables too
    UpgradeResult r = runUpgradePlan(systemUpgradePlan(), true, options);
    // The data catalogue ships with the program: it follows the catalogue of
    // tables whenever the system tables are brought up to date.
    if (r.ok && !refreshProjectDirectory(currentSession()->connection())) {
        r.ok = false;
        r.protocol += QStringLiteral("Fehler: Der Datenkatalog konnte nicht aktualisiert werden!\n");
    }
    // The statistics office's code lists ship with the program too: codes it lacks are added,
    // whatever other table could not be updated.
    if (currentSession()->connection().tableExists(QStringLiteral("statkiju"), schemaName(true)) &&
        !fillStatCodes(currentSession()->connection(), schemaName(true))) {
        r.ok = false;
        r.protocol += QStringLiteral("Fehler: Die Schlüssel der Statistik konnten nicht ergänzt werden!\n");
    }
    return r;
}

// A run that shows nothing counts as automatic. The program version is not set here and keeps the
// default of the options.
UpgradeOptions programUpgradeOptions(bool showInfo)
{
    UpgradeOptions o;
    o.showInfo = showInfo;
    o.automatic = !showInfo;
    o.dutyRoster = opt::ldienstplan.value().toBool();
    const Value inv = opt::lrechnungen.value();
    // An option that was never set counts as on for invoices.
    o.invoices = inv.isNull() || inv.toBool();
    return o;
}

// An empty or unknown module name counts as on, so steps without a module always run.
bool upgradeModuleOn(const QString &module, const UpgradeOptions &options)
{
    if (module == u"roster")
        return options.dutyRoster;
    if (module == u"invoices")
        return options.invoices;
    return true;
}

// Finds the module through the Create steps of the client plan, ignoring case and outer blanks: "
// KIND " is looked up as "kind". The result is empty for a table that belongs to no module.
QString upgradeTableModule(const QString &tableIn)
{
    const QString table = tableIn.trimmed().toLower();
    for (const UpgradeStep &st : clientUpgradePlan())
        if (st.op == UpgradeStep::Op::Create && !st.module.isEmpty() &&
            (st.table == table || st.tables.contains(table)))
            return st.module;
    return QString();
}

bool ManUpdate(bool lShowInfo)
{
    return upgradeClientDatabase(programUpgradeOptions(lShowInfo)).ok;
}

bool SysUpdate(bool lShowInfo)
{
    return upgradeSystemDatabase(programUpgradeOptions(lShowInfo)).ok;
}

namespace {

// Returns a reference to the hook's place, not a copy, so a function assigned later is found at
// the next call.
std::function<void()> &reportDefinitionUpdate()
{
    return dataHooks().reportDefinitionUpdate;
}

} // namespace

// Reports success whatever the column addition gave, and ignores its argument.
bool UserUpdate(bool)
{
    // The protocol of this step is never shown; a held table is tried again at
    // the next change of version.
    xupdate u;
    u.beginn(true);
    u.addcolumn(QStringLiteral("%s\\profile"), QStringLiteral("mnr"), u'I', 4);
    u.closetable();
    return true;
}

bool ServerUserUpdate(bool lShowInfo)
{
    return UserUpdate(lShowInfo);
}

// Creates PBANDS once, when BANDS exists and PBANDS does not. Every path returns true, so a failed
// creation does not reach the caller.
bool allGroupUpdate()
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return true;
    const QString sys = QString::fromLatin1(Session::kSystemSchema);
    Connection &c = s->connection();
    if (c.tableExists(QStringLiteral("pbands"), sys) || !c.tableExists(QStringLiteral("bands"), sys))
        return true;
    // The same fields and tags as BANDS, no rows.
    TableDef def;
    if (const TableDef *bands = Catalogue::instance().table(QStringLiteral("bands"))) {
        def = *bands;
    } else {
        // Without a catalogue entry the fields are read from the table itself, with no key field.
        // A column whose type letter is unknown is taken as a memo.
        def.keyField.clear();
        for (const ColumnInfo &ci : c.tableColumns(QStringLiteral("bands"), sys))
            def.fields << FieldDef{ci.name.toLower(), ci.type.isNull() ? QChar(u'M') : ci.type, ci.width,
                                   ci.decimals};
    }
    // The copied definition still carries the name of BANDS, so it is renamed before the DDL is
    // generated from it.
    def.name = QStringLiteral("pbands");
    def.scope = TableScope::System;
    xupdate u(s);
    u.addtable(QStringLiteral("%s\\pbands"), Catalogue::sqliteDdl(def, sys));
    return true;
}

bool GroupUpdate(bool)
{
    // Calling an empty std::function would throw, so the hook is tested first. It runs before
    // PBANDS is created.
    if (reportDefinitionUpdate())
        reportDefinitionUpdate()();
    return allGroupUpdate();
}

// Runs the report hook alone and leaves PBANDS to GroupUpdate.
bool ServerGroupUpdate(bool)
{
    if (reportDefinitionUpdate())
        reportDefinitionUpdate()();
    return true;
}

// Has nothing to do and reports success.
bool ServerManUpdate(bool)
{
    return true;
}

} // namespace kita
