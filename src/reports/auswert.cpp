/*
 * Keeps the report definitions in two tables of the system schema: sysausw holds the set shipped
 * with the program, auswert the client group's own copy. validateReportDefinitions drives the
 * start. It creates the tables, puts missing layouts in place, refills sysausw from the built-in
 * JSON when its version is not the program's, and then lets AuswertUpdate carry changes into
 * auswert. boauswert::copyds decides column by column what a shipped row may overwrite, so the
 * group's own edits can outlive an update. The tables must be in the catalogue before a business
 * object or query uses them, hence the repeated calls of registerReportTables.
 */
#include "reports/auswert.h"

#include "data/catalogue.h"
#include "data/connection.h"
#include "data/session.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/identity.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <mutex>

// Stands outside namespace kita because Q_INIT_RESOURCE cannot be used inside a namespace.
static void initReportResources()
{
    // The resources sit in a static library: they must be registered by hand.
    Q_INIT_RESOURCE(reports);
}

namespace kita {

void registerReportResources()
{
    // Several entry points call this in no fixed order; the flag lets the first one do the work
    // and makes the others wait for it or pass.
    static std::once_flag once;
    std::call_once(once, initReportResources);
}

namespace {

// Short form for a column without decimals. Types without a width of their own, such as 'M' and
// 'L', leave it at 0.
FieldDef f(const char *name, char type, int width = 0)
{
    return FieldDef{QString::fromLatin1(name), QChar(type), width, 0};
}

// Both definition tables share this list, which lets copyds match columns by name. Names must be
// lower case, since updateColumns compares them with the lower-cased names in the database. A
// column added here also needs a place in one of the lists in copyds, or an update of an existing
// report will pass it over.
QList<FieldDef> definitionFields()
{
    return {
        f("id", 'C', 4),           f("aswid", 'C', 10),      f("name", 'C', 80),       f("type", 'C', 1),
        f("reportname", 'C', 200), f("bereich", 'C', 60),    f("source", 'C', 10),     f("active", 'L'),
        f("status", 'C', 1),       f("action", 'C', 50),     f("sqlselect", 'M'),      f("sqlfrom", 'M'),
        f("sqlwhere", 'M'),        f("sqlgroup", 'M'),       f("sqlinto", 'M'),        f("sqlorder", 'M'),
        f("sqlfilter", 'M'),       f("sqlaction", 'M'),      f("sorts", 'M'),          f("filters", 'M'),
        f("formate", 'M'),         f("fields", 'M'),         f("vars", 'M'),           f("betreff", 'M'),
        f("einleitung", 'M'),      f("hauptteil", 'M'),      f("abschluss", 'M'),      f("formattext", 'M'),
        f("formatopt", 'M'),       f("druckekopf", 'L'),     f("druckebank", 'L'),     f("druckerenr", 'L'),
        f("drucker", 'M'),         f("exemplare", 'I', 4),   f("optionen", 'M'),       f("outfile", 'M'),
        f("templfile", 'M'),       f("message", 'M'),        f("info", 'M'),           f("gebversion", 'M'),
        f("version", 'I', 4),      f("condition", 'M'),      f("subject", 'M'),        f("mailtext", 'M'),
        f("mailtempl", 'M'),       f("mailtmplid", 'C', 20), f("archivsect", 'C', 20), f("archivtext", 'M'),
        f("archivfile", 'M'),      f("sendmail", 'L'),       f("addarchiv", 'L')};
}

TableDef definitionTable(const char *name, bool system)
{
    TableDef t;
    t.name = QString::fromLatin1(name);
    t.keyField = QStringLiteral("id");
    t.fields = definitionFields();
    // How a shipped row is to be taken over concerns the shipped table alone; auswert has no such
    // column, so copyds never carries it across.
    if (system)
        t.fields << f("updmode", 'C', 1);
    t.scope = TableScope::System;
    t.tags = {IndexTag{QStringLiteral("iid"), QStringLiteral("id"), false}};
    return t;
}

void doRegister()
{
    Catalogue &cat = Catalogue::instance();
    cat.addTable(definitionTable("auswert", false));
    cat.addTable(definitionTable("sysausw", true));
    // The standard print formats beside the group's FORMATE.
    TableDef frmt;
    frmt.name = QStringLiteral("sysfrmt");
    frmt.keyField = QStringLiteral("id");
    frmt.scope = TableScope::System;
    frmt.fields = {f("id", 'C', 10), f("bez", 'C', 40), f("styles", 'M'), f("head", 'M'),      f("g1", 'M'),
                   f("g2", 'M'),     f("g3", 'M'),      f("detail", 'M'), f("subdetail", 'M'), f("f3", 'M'),
                   f("f2", 'M'),     f("f1", 'M'),      f("foot", 'M'),   f("opt", 'M')};
    cat.addTable(frmt);
    // The label formats of the label printing dialog.
    TableDef etik;
    etik.name = QStringLiteral("etikform");
    etik.keyField = QStringLiteral("id");
    etik.scope = TableScope::System;
    etik.fields = {f("id", 'C', 10), f("name", 'C', 40), f("formular", 'C', 60)};
    cat.addTable(etik);
    // Ids and paths must agree with those the constructors of boauswert and bosysausw set: "au"
    // under %g, "ut" under %s.
    cat.addDataId({QStringLiteral("au"), QStringLiteral("auswert"), QStringLiteral("%g\\"), false});
    cat.addDataId({QStringLiteral("ut"), QStringLiteral("sysausw"), QStringLiteral("%s\\"), false});
}

QString sys()
{
    return QString::fromLatin1(Session::kSystemSchema);
}

// Null without an open session, so callers test the result before they build a query.
Connection *db()
{
    Session *s = currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

QString text(const Record &r, const char *name)
{
    return r.value(QString::fromLatin1(name)).toString();
}

// One value of the group's definitions by another column, "" when none.
QString lookup(const char *column, const char *byColumn, const QString &value)
{
    // The column names go into the SQL as they are and must be constants of the code; the value is
    // bound. Both sides are trimmed, so padding does not matter. If several rows match, the one
    // with the lowest id wins.
    registerReportTables();
    Connection *c = db();
    if (!c || !c->tableExists(QStringLiteral("auswert"), sys()))
        return QString();
    return c
        ->selectValue(QStringLiteral("SELECT ") + QString::fromLatin1(column) + QStringLiteral(" FROM ") +
                          sys() + QStringLiteral(".auswert WHERE trim(") + QString::fromLatin1(byColumn) +
                          QStringLiteral(") = ? ORDER BY id LIMIT 1"),
                      {value.trimmed()}, Value(QString()))
        .toString()
        .trimmed();
}

// The column step: columns that an older table lacks are added.
void updateColumns(const QString &table)
{
    Connection *c = db();
    const TableDef *def = Catalogue::instance().table(table);
    if (!c || !def || !c->tableExists(table, sys()))
        return;
    // Lower-cased so that a column written in capitals in an older table is not taken for missing
    // and added twice.
    QStringList have;
    for (const ColumnInfo &ci : c->tableColumns(table, sys()))
        have << ci.name.toLower();
    // SQLite accepts a new NOT NULL column only with a default that is not null; the rows already
    // there take that value.
    for (const FieldDef &fd : def->fields)
        if (!have.contains(fd.name))
            c->exec(QStringLiteral("ALTER TABLE ") + sys() + u'.' + table + QStringLiteral(" ADD COLUMN \"") +
                    fd.name + QStringLiteral("\" ") + fd.sqliteType() + QStringLiteral(" NOT NULL DEFAULT ") +
                    fd.sqliteDefault());
    // sys1 is no longer among the defined fields and is dropped where an older table still has it.
    if (have.contains(QStringLiteral("sys1")))
        c->exec(QStringLiteral("ALTER TABLE ") + sys() + u'.' + table + QStringLiteral(" DROP COLUMN sys1"));
}

} // namespace

void registerReportTables()
{
    static std::once_flag once;
    std::call_once(once, doRegister);
}

// Stops at the first table that cannot be created. The order of the names has no effect on the
// tables, but each must have been added in doRegister, because the catalogue's answer is
// dereferenced unchecked.
bool createReportTables(Connection &c)
{
    registerReportTables();
    for (const char *name : {"auswert", "sysausw", "sysfrmt", "etikform"})
        if (!Catalogue::createTable(c, *Catalogue::instance().table(QString::fromLatin1(name)), sys()))
            return false;
    return true;
}

boauswert::boauswert()
{
    // Registration comes first because createtabledef takes its columns from the catalogue.
    registerReportTables();
    define({.table = "auswert", .key = "id", .dsid = "au", .name = "Auswertung", .path = "%g\\"});
    cmsginvalidkey = QStringLiteral("Ein Bericht mit dieser Lfd.Nr ist bereits vorhanden!");
}

bosysausw::bosysausw()
{
    // The base constructor has already set these up for auswert. They are replaced here, before
    // init, so that createtabledef and getnextidnr work on sysausw.
    cprimarytable = QStringLiteral("sysausw");
    cpath = QStringLiteral("%s\\");
    cdsid = QStringLiteral("ut");
}

// Builds the field definitions from the catalogue, so that a column is declared in one place.
// Fields not in the caption list get an empty caption; a table the catalogue does not know is left
// to the base class.
bool boauswert::createtabledef()
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("id"), QStringLiteral("Lfd.Nr")},
        {QStringLiteral("name"), QStringLiteral("Berichtsname")},
        {QStringLiteral("bereich"), QStringLiteral("Bereich(e)")},
        {QStringLiteral("type"), QStringLiteral("Berichtstyp")},
        {QStringLiteral("active"), QStringLiteral("Bericht aktiviert")},
        {QStringLiteral("source"), QStringLiteral("DataID")},
        {QStringLiteral("aswid"), QStringLiteral("Ausw.-ID")},
        {QStringLiteral("reportname"), QStringLiteral("Formulardatei oder Dokument")},
        {QStringLiteral("action"), QStringLiteral("Berichtsaktion")},
        {QStringLiteral("version"), QStringLiteral("Version")}};
    const TableDef *t = Catalogue::instance().table(cprimarytable);
    if (!t)
        return xbo::createtabledef();
    settabledefdimension(int(t->fields.size()));
    int row = 0;
    // Rows count from 1, hence the increment before use.
    for (const FieldDef &fd : t->fields)
        settabledef(++row, fd.name, fd.type, fd.width, QString(), captions.value(fd.name));
    finalizetabledef();
    return true;
}

QString boauswert::getnextidnr()
{
    if (!linitialised)
        init();
    Connection *c = db();
    qint64 top = 0;
    if (c && ltableopened)
        top = c->selectValue(QStringLiteral("SELECT coalesce(max(CAST(trim(id) AS INTEGER)), 0) FROM ") +
                                 sys() + u'.' + cprimarytable,
                             {}, Value(qint64(0)))
                  .toInt();
    // A group's own reports are numbered from 1000, which keeps them apart from lower shipped
    // numbers. With 0057 as the highest id in auswert the next is 1000, after 1000 comes 1001; in
    // sysausw 0057 is followed by 0058.
    if (cprimarytable == u"auswert" && top < 1000)
        top = 999;
    return QString::number(top + 1).rightJustified(4, u'0');
}

bool boauswert::copy(const QString &cId, const QString &cAswid, const QString &cName)
{
    if (!read(cId))
        return false;
    // A copy of the record is needed, because new_ puts a fresh one into ds.
    const Record source = ds;
    QString name = cName;
    if (name.isEmpty()) {
        name = showInputBox(QStringLiteral("Geben Sie einen Namen für den neuen Bericht an!"),
                            QStringLiteral("Neuen Bericht erstellen"), text(source, "name").trimmed())
                   .trimmed();
        if (name.isEmpty())
            return false;
        // Brackets are put round a name the user typed; a name passed by the caller is stored as
        // it stands.
        name = u'(' + name + u')';
    }
    const QString newId = getnextidnr();
    if (!new_())
        return false;
    // Mode N also copies the source's id, so the new id, the aswid and the name must be set after
    // this call. The other way round, the copy would carry the key of its source.
    copyds(source, QStringLiteral("N"));
    ds.set(QStringLiteral("id"), newId);
    if (!cAswid.isEmpty())
        ds.set(QStringLiteral("aswid"), cAswid);
    ds.set(QStringLiteral("name"), name);
    // A report of type Q names its letter format after its own key: a copy with id 1003 gets
    // "brt-ID1003". Leaving the source's name would tie both reports to one format.
    if (text(source, "type").trimmed().toUpper() == u"Q") {
        // The letter format itself is copied by the letter-format layer under the new key.
        ds.set(QStringLiteral("reportname"), QStringLiteral("brt-ID") + newId);
        ds.set(QStringLiteral("formate"), QString());
    }
    return write();
}

bool boauswert::rename(const QString &cId, const QString &cName)
{
    if (!read(cId))
        return false;
    QString name = cName;
    if (name.isEmpty()) {
        // One outer pair of brackets is taken off for the input box and put back on saving:
        // "(Liste)" is offered as "Liste" and stored as "(Liste)". A name passed in cName is
        // bracketed unchanged, so it should come without them.
        QString current = text(ds, "name").trimmed();
        if (current.startsWith(u'('))
            current.remove(0, 1);
        if (current.endsWith(u')'))
            current.chop(1);
        name = showInputBox(QStringLiteral("Unter welchem neuen Namen soll der Bericht gespeichert werden?"),
                            QStringLiteral("Bericht umbenennen"), current)
                   .trimmed();
        if (name.isEmpty())
            return false;
    }
    ds.set(QStringLiteral("name"), u'(' + name.trimmed() + u')');
    return write();
}

// Puts the shipped definition into ds and leaves the saving to the caller; until write is called
// the table keeps the old row. Mode N also replaces the columns an update leaves to the group,
// such as active and drucker. sendmail and addarchiv stay as they are in ds.
bool boauswert::restoredefault(const QString &cId)
{
    if (cId.trimmed().isEmpty())
        return false;
    bosysausw system;
    if (!system.read(cId)) {
        MsgInfo(QStringLiteral("Für die Auswertung kann kein Standard wiederhergestellt werden!"));
        return false;
    }
    copyds(system.ds, QStringLiteral("N"));
    return true;
}

// Angle brackets become square ones before the text is escaped for RTF, so "<name>" turns into
// "[name]".
QString boauswert::converttexttortf(const QString &t)
{
    QString s = t;
    s.replace(u'<', u'[').replace(u'>', u']');
    return fsRTF(s);
}

// Composes one RTF text from the four separate text columns. It does nothing when formattext is
// already filled, so a text edited there is not overwritten, or when there is no subject. The
// result is set in ds and not written.
void boauswert::convertformattortf()
{
    if (!text(ds, "formattext").isEmpty() || text(ds, "betreff").trimmed().isEmpty())
        return;
    QString rtf =
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031\\deflangfe1031\\deftab284{\\fonttbl{"
                       "\\f0\\fswiss\\fprq2\\fcharset0 Arial;}}"
                       "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\nowidctlpar\\f0");
    // RTF gives font sizes in half points: the subject is 14 point bold, the text after it 11
    // point.
    rtf += QStringLiteral("\\fs28\\b ") + converttexttortf(text(ds, "betreff").trimmed()) +
           QStringLiteral("\\b0\\par\\par\\par");
    rtf += QStringLiteral("\\pard\\nowidctlpar\\ql\\fs22 ") + converttexttortf(text(ds, "einleitung"));
    const QString main = text(ds, "hauptteil").trimmed();
    if (!main.isEmpty()) {
        // A short main part is set in bold like a highlighted line: 149 characters are bold, 150
        // are plain. The length is that of the trimmed text, while the text inserted keeps its
        // blanks.
        if (main.size() < 150)
            rtf += QStringLiteral("\\par\\par\\b ") + converttexttortf(text(ds, "hauptteil")) +
                   QStringLiteral("\\b0 ");
        else
            rtf += QStringLiteral("\\par\\par ") + converttexttortf(text(ds, "hauptteil"));
    }
    if (!text(ds, "abschluss").trimmed().isEmpty())
        rtf += QStringLiteral("\\par\\par ") + converttexttortf(text(ds, "abschluss"));
    rtf += u'}';
    ds.set(QStringLiteral("formattext"), rtf);
}

// A leading "§" in the shipped value protects what the group has. With new "§A" and old "B" the
// result is "B", or "A" when takeNew is set. Without the mark the new value wins in both cases,
// even over a filled old one. The mark itself is never returned from the new value.
QString boauswert::updatefixfield(const QString &newValue, const QString &oldValue, bool takeNew)
{
    const bool locked = newValue.startsWith(u'§');
    const QString stripped = locked ? newValue.mid(1) : newValue;
    if (takeNew)
        return stripped;
    return locked ? oldValue : stripped;
}

// The marks are tested in order of strength. "+Neu" gives "Neu" even without alwaysUpdate.
// Otherwise the old value stays unless alwaysUpdate is set, and then "§Neu" fills only a blank old
// value while an unmarked "Neu" replaces it.
QString boauswert::updateauswfield(const QString &newValue, const QString &oldValue, bool alwaysUpdate)
{
    if (newValue.startsWith(u'+'))
        return newValue.mid(1);
    if (!alwaysUpdate)
        return oldValue;
    if (newValue.startsWith(u'§'))
        return oldValue.trimmed().isEmpty() ? newValue.mid(1) : oldValue;
    return newValue;
}

// Fills a gap and knows no marks. An old value of blanks counts as filled here, unlike in
// updateauswfield. With takeNew an empty new value clears the old one.
QString boauswert::updateemptyfield(const QString &newValue, const QString &oldValue, bool takeNew)
{
    if (takeNew)
        return newValue;
    return oldValue.isEmpty() ? newValue : oldValue;
}

// Copies a definition into ds in one of three strengths. N takes over the source's columns as for
// a new report, U updates and resets the texts, and R updates but keeps the group's texts unless a
// mark says otherwise. An empty mode means N; a mode other than N and U acts as R. Nothing is
// written to the table here.
void boauswert::copyds(const Record &source, const QString &modeIn)
{
    const QString mode = modeIn.trimmed().isEmpty() ? QStringLiteral("N") : modeIn.trimmed().toUpper();
    const bool n = mode == u"N", u = mode == u"U";
    // These columns make up the working part of a report, its queries, sorting and version, and
    // are replaced in U and R alike. A group's change to one of them lasts until the next update
    // of that report.
    static const QStringList systemCols = {
        "aswid",     "name",     "type",    "bereich",   "source",     "action", "sqlselect", "sqlfrom",
        "sqlwhere",  "sqlgroup", "sqlinto", "sqlaction", "gebversion", "sorts",  "formate",   "filters",
        "exemplare", "optionen", "message", "version",   "info",       "fields", "vars",      "condition"};
    static const QStringList fixedCols = {"reportname", "sqlorder", "sqlfilter"};
    // Identity, activation and printer settings belong to the group; U and R leave them alone.
    static const QStringList groupCols = {"id",         "active",     "status", "druckebank",
                                          "druckekopf", "druckerenr", "drucker"};
    static const QStringList textCols = {"betreff",    "einleitung", "hauptteil", "abschluss",
                                         "formattext", "formatopt",  "outfile",   "templfile"};
    static const QStringList emptyCols = {"subject", "mailtmplid"};
    static const QStringList mailCols = {"mailtext", "mailtempl", "archivsect", "archivtext", "archivfile"};
    const QString type = source.value(QStringLiteral("type")).toString().trimmed().toUpper();
    // For these definitions the mail and archive columns are treated as the group's own text: R
    // fills them only where they are empty. For other reports they follow the "+" and "§" marks.
    const bool mailDef = type == u"Q" || type == u"S" ||
                         source.value(QStringLiteral("aswid")).toString().trimmed().toUpper() == u"EMAIL";
    const Record group = ds;
    for (const BoField &fd : ds.tableDef()->fields()) {
        const QString &col = fd.name;
        // The two switches are skipped before the mode is looked at, so even N leaves them to the
        // group.
        if (!source.has(col) || col == u"sendmail" || col == u"addarchiv")
            continue;
        const Value sv = source.value(col);
        const QString s = sv.toString(), g = group.value(col).toString();
        if (n) {
            ds.set(col, fixedCols.contains(col) ? Value(updatefixfield(s, g, true))
                        : col == u"aswid"       ? Value(s.trimmed())
                                                : sv);
            continue;
        }
        // A column found in none of the lists falls through the chain and keeps the group's value.
        if (systemCols.contains(col))
            ds.set(col, col == u"aswid" ? Value(s.trimmed()) : sv);
        else if (fixedCols.contains(col))
            ds.set(col, updatefixfield(s, g, u));
        else if (groupCols.contains(col))
            continue;
        else if (textCols.contains(col))
            ds.set(col, updateauswfield(s, g, u));
        else if (emptyCols.contains(col) || (mailCols.contains(col) && mailDef))
            ds.set(col, updateemptyfield(s, g, u));
        else if (mailCols.contains(col))
            ds.set(col, updateauswfield(s, g, u));
    }
}

// Brings the group's reports up to the shipped ones, matched by id. Reports with an id that
// sysausw lacks are not touched. With complete set, all matching reports are updated in mode U, or
// N where the row asks for it, and the user gets a message.
void AuswertUpdate(bool complete)
{
    registerReportTables();
    Connection *c = db();
    if (!c)
        return;
    // Creation comes before the column step: a missing table is made with all its columns, an
    // existing one then gets those it lacks.
    createReportTables(*c);
    updateColumns(QStringLiteral("auswert"));
    QueryResult rows;
    if (c->query(QStringLiteral("SELECT * FROM ") + sys() + QStringLiteral(".sysausw ORDER BY rowid"), {},
                 rows)) {
        bosysausw system;
        system.init();
        for (int i = 0; i < rows.size(); ++i) {
            Record src = system.createdsobject();
            for (int k = 0; k < src.count(); ++k) {
                // Matched by name, because the column order in the database may differ from the
                // definition; a column the query does not return keeps the record's initial value.
                const int ci = rows.columnIndex(src.tableDef()->field(k).name);
                if (ci >= 0)
                    src.setAt(k, rows.rows.at(i).at(ci));
            }
            const QString id = text(src, "id").trimmed();
            const QString aswid = text(src, "aswid").trimmed();
            boauswert group;
            // A shipped row with this aswid is an order to remove the group's report of the same
            // id, and is itself never copied.
            if (aswid.toUpper() == u"DELETE") {
                if (group.read(id))
                    group.delete_(id);
                continue;
            }
            const QString updmode = text(src, "updmode").trimmed().toUpper();
            if (group.read(id)) {
                // Any difference in version counts, a lower shipped number as well as a higher
                // one.
                if (src.value(QStringLiteral("version")).toInt() !=
                        group.ds.value(QStringLiteral("version")).toInt() ||
                    complete || updmode == u"A" || updmode == u"N") {
                    // The row's own N outranks complete. For instance, version 3 against 2 with an
                    // empty updmode gives R in a normal run and U in a complete one; updmode A
                    // gives U in both.
                    group.copyds(src, updmode == u"N"                 ? QStringLiteral("N")
                                      : (complete || updmode == u"A") ? QStringLiteral("U")
                                                                      : QStringLiteral("R"));
                    group.write();
                } else if (text(group.ds, "aswid").trimmed() != aswid) {
                    // The definition is otherwise current, but lookups go by aswid, so a changed
                    // one is carried over by itself.
                    group.ds.set(QStringLiteral("aswid"), aswid);
                    group.write();
                }
            } else if (group.new_()) {
                group.copyds(src, QStringLiteral("N"));
                group.ds.set(QStringLiteral("id"), id);
                group.write();
            }
        }
    }
    if (complete)
        MsgInfo(QStringLiteral("Die Standardeinstellungen für Auswertungen wurden gesetzt!"));
}

// The version stands in the reportname column of the row named VERSION. A mode other than "SYS"
// reads the group's table; a missing connection, table or row gives "".
QString getAuswertVersion(const QString &mode)
{
    registerReportTables();
    Connection *c = db();
    const QString table =
        mode.trimmed().toUpper() == u"SYS" ? QStringLiteral("sysausw") : QStringLiteral("auswert");
    if (!c || !c->tableExists(table, sys()))
        return QString();
    return c
        ->selectValue(QStringLiteral("SELECT reportname FROM ") + sys() + u'.' + table +
                          QStringLiteral(" WHERE trim(name) = 'VERSION' LIMIT 1"),
                      {}, Value(QString()))
        .toString()
        .trimmed();
}

QString getReportId(const QString &aswid)
{
    return lookup("id", "aswid", aswid);
}

QString getReportAswIdByID(const QString &id)
{
    return lookup("aswid", "id", id);
}

QString getReportNameByAswID(const QString &aswid)
{
    return lookup("name", "aswid", aswid);
}

QString getReportNameByID(const QString &id)
{
    return lookup("name", "id", id);
}

// Expects the aswid, despite the name, and not the value of the id column.
bool isReportID(const QString &aswid)
{
    return !getReportId(aswid).isEmpty();
}

namespace {

bool installShippedDefinitions(Connection &c)
{
    registerReportResources();
    QFile f(QStringLiteral(":/reports/sysausw.json"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QJsonArray rows = QJsonDocument::fromJson(f.readAll()).array();
    const TableDef *def = Catalogue::instance().table(QStringLiteral("sysausw"));
    // Clearing and refilling form one transaction, so a failed insert is not committed as a
    // half-filled table.
    Transaction t(c);
    if (!t.isActive())
        return false;
    bool ok = c.exec(QStringLiteral("DELETE FROM ") + sys() + QStringLiteral(".sysausw"));
    for (const QJsonValue &v : rows) {
        if (!ok)
            break;
        const QJsonObject o = v.toObject();
        QStringList cols, marks;
        Params params;
        for (const FieldDef &fd : def->fields) {
            // Keys the JSON leaves out are left out of the INSERT too, and the column takes its
            // default.
            if (!o.contains(fd.name))
                continue;
            cols << u'"' + fd.name + u'"';
            marks << QStringLiteral("?");
            const QJsonValue jv = o.value(fd.name);
            if (fd.type == u'L')
                params << Value(jv.toBool());
            else if (fd.type == u'I')
                params << Value(qint64(jv.toInt()));
            else
                params << Value(jv.isArray() ? [&] {
                    // Long texts may be stored as an array of lines, joined by a blank: ["SELECT
                    // a", "FROM b"] becomes "SELECT a FROM b".
                    QStringList lines;
                    for (const QJsonValue &line : jv.toArray())
                        lines << line.toString();
                    return lines.join(u' ');
                }()
                                              : jv.toString());
        }
        if (!o.contains(QStringLiteral("name")) || cols.isEmpty())
            continue;
        ok = c.exec(QStringLiteral("INSERT INTO ") + sys() + QStringLiteral(".sysausw (") + cols.join(u',') +
                        QStringLiteral(") VALUES (") + marks.join(u',') + u')',
                    params);
    }
    // The version row carries the program's version.
    if (ok)
        ok = c.exec(QStringLiteral("UPDATE ") + sys() +
                        QStringLiteral(".sysausw SET reportname = ? WHERE trim(name) = 'VERSION'"),
                    {identity::versionNumber.toString()});
    return ok && t.commit();
}

} // namespace

bool installShippedDefinitions()
{
    registerReportTables();
    Connection *c = db();
    return c && createReportTables(*c) && installShippedDefinitions(*c);
}

namespace {

// Copies the files of one folder, without subfolders, and leaves a file that already exists as it
// is, so adapted layouts are kept. A changed layout therefore reaches an installation only where
// the old file is gone.
bool copyMissing(const QString &from, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    QDir().mkpath(folder);
    bool ok = true;
    for (const QString &name : QDir(from).entryList(QDir::Files)) {
        const QString target = QDir(folder).filePath(name);
        if (QFileInfo::exists(target))
            continue;
        // Files copied out of Qt resources are read-only, so write permission is given to the
        // owner. The earlier result stands last in the condition; put first, one failure would
        // stop the copying of the files after it.
        ok = QFile::copy(from + u'/' + name, target) &&
             QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                               QFile::ReadOther) &&
             ok;
    }
    return ok;
}

} // namespace

bool installShippedLayouts()
{
    registerReportResources();
    // Report forms in the reports folder, engine layouts in the program's layout folder.
    const QString program = appContext().folder(u'a');
    // Both results are stored before they are combined, so a failure with the forms does not keep
    // the engine layouts from being copied. A missing program folder counts as success, a missing
    // reports folder does not.
    const bool forms = copyMissing(QStringLiteral(":/reports/layouts"), appContext().folder(u'r'));
    const bool engine = program.isEmpty() || copyMissing(QStringLiteral(":/reports/repll"),
                                                         QDir(program).filePath(QStringLiteral("repll")));
    return forms && engine;
}

// The third character of the subject is the separator: "KD, Liste" gives ',', while "KD" and "KD
// Liste" fall back to ';'. A subject such as "Kinder" yields 'n', which dataExportFieldsFault
// turns down.
QChar dataExportSeparator(const QString &betreff)
{
    return betreff.size() >= 3 && betreff.at(2) != u' ' ? betreff.at(2) : QChar(u';');
}

// Returns the message for the user, or "" when the export can run.
QString dataExportFieldsFault(const QString &betreff, const QString &hauptteil)
{
    const QChar sep = dataExportSeparator(betreff);
    const QString rule = QStringLiteral(
        "Die Felder werden durch das dritte Zeichen des Betreffs getrennt (durch ';', wenn der "
        "Betreff kürzer ist oder dort ein Leerzeichen hat).");
    // Names and expressions are made of letters, digits, "_" and "."; "|" parts them.
    if (sep.isLetterOrNumber() || sep == u'_' || sep == u'.' || sep == u'|')
        return QStringLiteral("Das dritte Zeichen des Betreffs '") + betreff.trimmed() +
               QStringLiteral("' ist '") + sep +
               QStringLiteral("': es würde die Namen der Felder im Hauptteil zerschneiden. ") + rule +
               QStringLiteral(
                   " Ändern Sie den Betreff unter 'Brief-Formatoptionen' (z. B. \"KD; Kinderdaten\" "
                   "für ';').");
    bool field = false;
    // An item counts by the name before "|": "Name|ki.name" is a field, "|ki.name" and a blank
    // item are not. One named field is enough.
    for (const QString &item : hauptteil.split(sep))
        field = field || !item.section(u'|', 0, 0).trimmed().isEmpty();
    if (!field)
        return QStringLiteral(
                   "Der Datenexport hat keine Felder. Tragen Sie unter 'Brief-Formatoptionen' im Feld "
                   "'Hauptteil' die Felder als Name|Ausdruck ein (z. B. "
                   "Name|ki.name;Vorname|ki.vorname). ") +
               rule;
    return QString();
}

// The order matters: the shipped definitions must be at the program's version before the group is
// compared, because AuswertUpdate copies from them. Without an open session there is nothing to
// check and the answer is true.
bool validateReportDefinitions()
{
    registerReportTables();
    Connection *c = db();
    if (!c)
        return true;
    if (!createReportTables(*c))
        return MsgErr(QStringLiteral("Die Tabellen der Auswertungen können nicht angelegt werden."));
    installShippedLayouts();
    const QString program = identity::versionNumber.toString();
    if (getAuswertVersion(QStringLiteral("SYS")) != program)
        installShippedDefinitions(*c);
    // The version is read again from the table instead of relying on the result of the
    // installation.
    if (getAuswertVersion(QStringLiteral("SYS")) != program)
        return MsgErr(
            QStringLiteral("Die Vorlagendatei für Auswertungen hat eine andere Version als das Programm!"));
    const QString group = getAuswertVersion();
    if (group == program)
        return true;
    // The first four characters are compared as text. With the program at 5.2.3, a group at 5.2.9
    // is still updated, while one at 6.0.0 is refused, since its definitions come from a newer
    // program. A group without a version row is updated as well.
    if (group.isEmpty() || group.left(4) <= program.left(4)) {
        AuswertUpdate(false);
        return true;
    }
    return MsgErr(QStringLiteral("Die Auswertungsdatei hat eine andere Version als das Programm!"));
}

} // namespace kita
